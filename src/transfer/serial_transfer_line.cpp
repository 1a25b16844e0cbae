#include "transfer/serial_transfer_line.h"

#include "serial/serial_port.h"

namespace {

class SerialTransferLine final : public TransferLine {
public:
    void send(std::string_view bytes) override {
        for (char byte : bytes) sendByte(static_cast<std::uint8_t>(byte));
    }
    bool receive(std::uint8_t& byte) override {
        if (pollReceive() == 0) return false;
        byte = readByte();
        return true;
    }
};

SerialTransferLine serialLine;

}  // namespace

TransferLine& serialTransferLine() {
    return serialLine;
}
