/*
 * Checks the transfer line over the serial port. send puts a whole frame out in one write, zero
 * bytes included. peek shows the received bytes without removing them, and take drops the given
 * count from the front.
 */
#include "transfer/serial_transfer_line.h"

#include <gtest/gtest.h>

#include "serial_fixture.h"

namespace {

class SerialTransferLineTest : public SerialFixture {};

TEST_F(SerialTransferLineTest, ABlockGoesOutInOneWrite) {
    openCom1();
    // Explicit lengths keep the exact bytes. The 128 zero bytes in the middle must not end the
    // frame.
    std::string frame("\x01\x02\xFD", 3);
    frame.append(128, '\0');
    frame.append("\x1A\x1B", 2);
    serialTransferLine().send(frame);
    EXPECT_EQ(line.sent(), frame);
    EXPECT_EQ(line.writes(), 1);
}

TEST_F(SerialTransferLineTest, PeekedBytesStayUntilTaken) {
    openCom1();
    TransferLine& transferLine = serialTransferLine();
    std::uint8_t buffer[8];
    // Nothing has been received yet, so peek returns 0.
    EXPECT_EQ(transferLine.peek(buffer, sizeof buffer), 0u);
    receive(std::string("\x06\x15\x00", 3));
    ASSERT_EQ(transferLine.peek(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, buffer + 3), std::string("\x06\x15\x00", 3));
    // Only the first byte is removed; the next peek starts at 0x15.
    transferLine.take(1);
    ASSERT_EQ(transferLine.peek(buffer, sizeof buffer), 2u);
    EXPECT_EQ(buffer[0], 0x15);
    transferLine.take(2);
    EXPECT_EQ(transferLine.peek(buffer, sizeof buffer), 0u);
}

}  // namespace
