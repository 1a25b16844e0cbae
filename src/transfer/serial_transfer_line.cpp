/*
 * Puts the serial port functions behind the TransferLine interface through one file-local object,
 * which serialTransferLine returns for transfer code to use.
 */
#include "transfer/serial_transfer_line.h"

#include "serial/serial_port.h"

namespace {

class SerialTransferLine final : public TransferLine {
public:
    void send(std::string_view bytes) override { sendBytes(bytes); }
    std::size_t peek(std::uint8_t* buffer, std::size_t size) override { return peekBytes(buffer, size); }
    void take(std::size_t count) override { skipBytes(count); }
};

SerialTransferLine serialLine;

}  // namespace

TransferLine& serialTransferLine() {
    return serialLine;
}
