#include "transfer/serial_transfer_line.h"

#include <gtest/gtest.h>

#include "serial_fixture.h"

namespace {

class SerialTransferLineTest : public SerialFixture {};

TEST_F(SerialTransferLineTest, CarriesBytesBothWaysOnThePort) {
    openCom1();
    TransferLine& transferLine = serialTransferLine();
    transferLine.send(std::string("\x01\x02\xFD\x00", 4));
    EXPECT_EQ(line.sent(), std::string("\x01\x02\xFD\x00", 4));

    std::uint8_t byte = 0;
    EXPECT_FALSE(transferLine.receive(byte));
    receive(std::string("\x06\x15", 2));
    ASSERT_TRUE(transferLine.receive(byte));
    EXPECT_EQ(byte, 0x06);
    ASSERT_TRUE(transferLine.receive(byte));
    EXPECT_EQ(byte, 0x15);
    EXPECT_FALSE(transferLine.receive(byte));
}

}  // namespace
