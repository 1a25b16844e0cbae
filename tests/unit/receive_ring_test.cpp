/*
 * Checks the serial receive ring, whose RING_CAPACITY slots are numbered from 1 and wrap from the
 * last back to 1, and the flow control that receiving bytes drives. The ring tests move head and
 * tail across the wrap with single puts and takes, block takes, peeks, drops and in-place reads by
 * ringNextSlot. The flow tests fill the ring through receiveByte, drain it with ringTake, then
 * call checkFlow, checking when the remote is held or released, which bytes are owed, and that
 * receiveBlock ends in exactly the state the same bytes received one by one would.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/flow_control.h"
#include "serial/receive_ring.h"

namespace {

// An assertion failure here returns only from fill, so the calling test goes on with a partly
// filled ring.
void fill(ReceiveRing& ring, int count, std::uint8_t byte = 'x') {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(ringPut(ring, byte));
}

TEST(ReceiveRing, FullRingRefusesTheNextByteAndOneTakeMakesRoomForExactlyOne) {
    ReceiveRing ring;
    // The ring takes RING_CAPACITY bytes before refusing, so every slot holds data and count can
    // equal the capacity.
    fill(ring, RING_CAPACITY);
    EXPECT_FALSE(ringPut(ring, 'y'));
    EXPECT_EQ(ring.count, RING_CAPACITY);
    EXPECT_EQ(ringTake(ring), 'x');
    EXPECT_TRUE(ringPut(ring, 'z'));
    EXPECT_FALSE(ringPut(ring, 'z'));
    EXPECT_EQ(ring.count, RING_CAPACITY);
}

TEST(ReceiveRing, HeadAndTailWrapFromTheLastSlotToSlotOne) {
    ReceiveRing ring;
    EXPECT_EQ(ringTake(ring), -1);
    fill(ring, RING_CAPACITY - 1);
    for (int i = 0; i < RING_CAPACITY - 1; ++i) ASSERT_EQ(ringTake(ring), 'x');
    // Starting from slot 1, after RING_CAPACITY - 1 puts and takes both head and tail sit on the
    // last slot.
    EXPECT_EQ(ring.head, RING_CAPACITY);
    EXPECT_EQ(ring.tail, RING_CAPACITY);

    ASSERT_TRUE(ringPut(ring, 0xFF));  // into slot 4095
    EXPECT_EQ(ring.head, 1);
    ASSERT_TRUE(ringPut(ring, 0x00));  // into slot 1
    EXPECT_EQ(ring.slots[RING_CAPACITY], 0xFF);
    EXPECT_EQ(ring.slots[1], 0x00);
    EXPECT_EQ(ringTake(ring), 0xFF);
    EXPECT_EQ(ring.tail, 1);
    EXPECT_EQ(ringTake(ring), 0x00);
    EXPECT_EQ(ring.tail, 2);
    EXPECT_EQ(ring.count, 0);
}

TEST(ReceiveRing, BlockTakeKeepsOrderAcrossTheWrap) {
    ReceiveRing ring;
    fill(ring, RING_CAPACITY - 10);
    std::vector<std::uint8_t> scratch(RING_CAPACITY);
    // Moves the tail to slot RING_CAPACITY - 9, so the 30 bytes put next fill 10 slots up to the
    // end and then slots 1 to 20.
    ASSERT_EQ(ringTakeSome(ring, scratch.data(), RING_CAPACITY - 10), RING_CAPACITY - 10u);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(ringPut(ring, static_cast<std::uint8_t>(i)));

    std::uint8_t block[64];
    ASSERT_EQ(ringTakeSome(ring, block, sizeof block), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(block[i], i) << "byte " << i;
    // After taking all 30 the tail has passed slot 20, so it stands at 21.
    EXPECT_EQ(ring.tail, 21);
    EXPECT_EQ(ringTakeSome(ring, block, sizeof block), 0u);
}

TEST(ReceiveRing, PeekLeavesTheBytesAndDropTakesThemAcrossTheWrap) {
    ReceiveRing ring;
    fill(ring, RING_CAPACITY - 5);
    // Leaves the tail at RING_CAPACITY - 4, so the 12 bytes put next take the last 5 slots and
    // slots 1 to 7.
    ASSERT_EQ(ringDrop(ring, RING_CAPACITY - 5), RING_CAPACITY - 5u);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(ringPut(ring, static_cast<std::uint8_t>(i)));

    std::uint8_t block[64];
    ASSERT_EQ(ringPeek(ring, block, 8), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], i) << "byte " << i;
    EXPECT_EQ(ring.count, 12);
    EXPECT_EQ(ringDrop(ring, 7), 7u);
    // Dropping 7 uses the 5 slots up to the end and then slots 1 and 2, leaving the tail at 3.
    EXPECT_EQ(ring.tail, 3);
    ASSERT_EQ(ringPeek(ring, block, sizeof block), 5u);
    EXPECT_EQ(block[0], 7);
    // A drop larger than the count takes only the 5 bytes there are and says so.
    EXPECT_EQ(ringDrop(ring, 100), 5u);
    EXPECT_EQ(ring.count, 0);
    EXPECT_EQ(ringTake(ring), -1);
}

TEST(ReceiveRing, BytesReadInPlaceFollowTheWrapFromSlot4095ToSlot1) {
    ReceiveRing ring;
    fill(ring, RING_CAPACITY - 5);
    ASSERT_EQ(ringDrop(ring, RING_CAPACITY - 5), RING_CAPACITY - 5u);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(ringPut(ring, static_cast<std::uint8_t>(i)));
    std::uint16_t slot = ring.tail;
    // Walks the same layout as above: the last 5 slots and then slots 1 to 3, leaving slot at 4.
    for (int i = 0; i < 8; ++i, slot = ringNextSlot(slot)) EXPECT_EQ(ring.slots[slot], i) << "byte " << i;
    ASSERT_EQ(ringDrop(ring, 8), 8u);
    EXPECT_EQ(ring.tail, slot) << "the next byte to read in place is the next to take";
}

// The flow rules as a table: bytes received, then bytes taken before the
// next check, and what the rules owe the remote.
struct FlowCase {
    const char* name;
    HandshakeMode mode;
    // Bytes given to receiveByte; taken is how many are then removed with ringTake before
    // checkFlow.
    int received;
    int taken;
    bool remoteMaySend;
    bool xoffPending;
    bool xonPending;
};

class FlowRules : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowRules, MarksAndOwedBytes) {
    const FlowCase& c = GetParam();
    ReceiveRing ring;
    FlowControl flow;
    startFlow(flow, c.mode);
    for (int i = 0; i < c.received; ++i) (void)receiveByte(flow, ring, 'a');
    for (int i = 0; i < c.taken; ++i) ASSERT_NE(ringTake(ring), -1);
    // checkFlow returns the number of bytes left in the ring, received minus taken.
    EXPECT_EQ(checkFlow(flow, ring), c.received - c.taken);
    EXPECT_EQ(flow.remoteMaySend, c.remoteMaySend);
    EXPECT_EQ(flow.xoffPending, c.xoffPending);
    EXPECT_EQ(flow.xonPending, c.xonPending);
}

// Short names keep each table row on one line.
constexpr HandshakeMode XON_MODE = HandshakeMode::XON_XOFF;
constexpr HandshakeMode RTS_MODE = HandshakeMode::RTS_CTS;

INSTANTIATE_TEST_SUITE_P(
    Marks, FlowRules,
    ::testing::Values(FlowCase{"XonAt3700", XON_MODE, 3700, 0, true, false, false},
                      FlowCase{"XonAt3701", XON_MODE, 3701, 0, false, true, false},
                      FlowCase{"XonDrainedTo500", XON_MODE, 3701, 3201, false, true, false},
                      FlowCase{"XonDrainedTo499", XON_MODE, 3701, 3202, true, true, true},
                      FlowCase{"RtsAt3701", RTS_MODE, 3701, 0, false, false, false},
                      FlowCase{"RtsDrainedTo499", RTS_MODE, 3701, 3202, true, false, false}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST(FlowRules, AnXonStillOwedIsWithdrawnWhenTheRingFillsAgain) {
    ReceiveRing ring;
    FlowControl flow;
    startFlow(flow, XON_MODE);
    for (int i = 0; i < 3701; ++i) (void)receiveByte(flow, ring, 'a');
    // Clearing the owed XOFF stands for it having been sent, so the XON that follows is the only
    // byte owed.
    flow.xoffPending = false;  // the XOFF went out
    while (ring.count > 400) (void)ringTake(ring);
    (void)checkFlow(flow, ring);
    ASSERT_TRUE(flow.xonPending);
    // 400 + 3301 = 3701 bytes crosses the upper mark again before the owed XON went out: the
    // remote is held, the XON is withdrawn, and no new XOFF is owed.
    for (int i = 0; i < 3301; ++i) (void)receiveByte(flow, ring, 'a');
    EXPECT_FALSE(flow.remoteMaySend);
    EXPECT_FALSE(flow.xonPending);
    EXPECT_FALSE(flow.xoffPending);
}

// A block stored at once leaves the ring and the marks as the bytes stored
// one by one would: from rings holding various counts, with the remote held
// or not and an XON owed or not, across both marks and past a full ring.
TEST(FlowRules, ABlockEndsAsItsBytesOneByOneWould) {
    struct Start {
        int count;
        bool remoteMaySend;
        bool xonPending;
    };
    // Counts sit on and beside the marks, at 500 and just under, at 3700 and just over, and at one
    // and zero slots from full; sizes 700 and 701 take a ring of 3000 to 3700 and to 3701, and
    // 4096 is more than the ring holds.
    const Start starts[] = {{0, true, false},     {0, false, false},   {498, false, false}, {499, false, false},
                            {500, false, true},   {3000, true, false}, {3000, true, true},  {3699, true, false},
                            {3700, true, false},  {3701, false, true}, {4000, true, false}, {4094, false, false},
                            {4095, true, false}};
    const int sizes[] = {1, 2, 700, 701, 1000, 4096};
    for (HandshakeMode mode : {XON_MODE, RTS_MODE}) {
        for (const Start& start : starts) {
            for (int size : sizes) {
                for (bool withXoff : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << ", count " << start.count
                                                      << ", block " << size << (withXoff ? " with XOFF" : ""));
                    std::vector<std::uint8_t> block(static_cast<std::size_t>(size));
                    for (int i = 0; i < size; ++i) block[i] = static_cast<std::uint8_t>('a' + i % 26);
                    // 0x93 placed in the middle is the XOFF byte with its top bit set, so
                    // xoffReceived must change at the same point in both paths.
                    if (withXoff) block[size / 2] = 0x93;
                    ReceiveRing one;
                    ReceiveRing all;
                    FlowControl byByte;
                    startFlow(byByte, mode);
                    // Putting and taking 100 bytes moves head and tail off slot 1, so a block of
                    // 4096 crosses the wrap.
                    fill(one, 100);  // the head away from slot 1
                    for (int i = 0; i < 100; ++i) (void)ringTake(one);
                    fill(one, start.count, '.');
                    // The copy gives both paths the same ring, and atOnce below the same flow
                    // state, so any difference comes from receiveBlock alone.
                    all = one;
                    byByte.remoteMaySend = start.remoteMaySend;
                    byByte.xonPending = start.xonPending;
                    FlowControl atOnce = byByte;
                    std::size_t stored = 0;
                    for (std::uint8_t byte : block) stored += receiveByte(byByte, one, byte) ? 1 : 0;
                    EXPECT_EQ(receiveBlock(atOnce, all, block.data(), block.size()), stored);
                    EXPECT_EQ(all.count, one.count);
                    EXPECT_EQ(all.head, one.head);
                    // The whole slot arrays are compared, so bytes stored past the head or left
                    // over from another path would show up too.
                    EXPECT_TRUE(all.slots == one.slots);
                    EXPECT_EQ(atOnce.remoteMaySend, byByte.remoteMaySend);
                    EXPECT_EQ(atOnce.xoffPending, byByte.xoffPending);
                    EXPECT_EQ(atOnce.xonPending, byByte.xonPending);
                    EXPECT_EQ(atOnce.xoffReceived, byByte.xoffReceived);
                }
            }
        }
    }
}

TEST(FlowRules, XoffIsMarkedWithOrWithoutTheParityBitAndStaysUntilCleared) {
    struct Case {
        std::uint8_t byte;
        bool marks;
    };
    for (const Case c : {Case{0x13, true}, Case{0x93, true}, Case{0x11, false}, Case{0x53, false}}) {
        ReceiveRing ring;
        FlowControl flow;
        (void)receiveByte(flow, ring, c.byte);
        (void)receiveByte(flow, ring, 'a');
        startFlow(flow, XON_MODE);
        EXPECT_EQ(flow.xoffReceived, c.marks) << "byte " << int(c.byte);
    }
}

}  // namespace
