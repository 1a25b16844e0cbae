// The attribute slots: the monochrome and colour sets, the colours handed
// over by a calling program, and the derivations that fill the other slots.
#include "console/attribute_table.h"

#include "console/screen.h"

AttributeTable attributes;

std::uint8_t reverseAttribute(std::uint8_t attribute, bool fromColourBlock) {
    auto reversed = static_cast<std::uint8_t>(((attribute & 0x07) << 4) | ((attribute & 0x70) >> 4));
    if (!fromColourBlock && reversed == 0x71) reversed = 0x31;
    return reversed;
}

std::uint8_t slotAttribute(int slot) {
    if (slot < 0 || slot >= ATTRIBUTE_SLOTS) return attributes.slot[ATTR_CURRENT];
    return attributes.slot[slot];
}

void loadMonochromeSet() {
    auto& s = attributes.slot;
    s = {};
    s[10] = 0x70;
    s[11] = 0x07;
    s[12] = 0x0F;
    s[13] = 0x0F;
    s[14] = 0x70;
    s[15] = 0x07;
    s[ATTR_CURRENT] = 0x07;
    attributes.fromColourBlock = false;

    s[ATTR_TERMINAL] = 0x07;
    s[ATTR_STATUS] = 0x70;
    s[ATTR_TEXT] = s[ATTR_TERMINAL];
    s[ATTR_TERMINAL_REVERSE] = s[ATTR_STATUS];
    s[ATTR_HIGHLIGHT] = s[ATTR_KEYNUM] = static_cast<std::uint8_t>(s[ATTR_TERMINAL] | 0x08);
    s[ATTR_FIELD] = s[ATTR_BAR_SET1] = s[ATTR_BAR_SET2] = s[ATTR_STATUS];
    s[ATTR_STATUS_REVERSE] = s[ATTR_TERMINAL];
}

static void deriveColourSlots() {
    auto& s = attributes.slot;
    const bool block = attributes.fromColourBlock;
    s[ATTR_TERMINAL_REVERSE] = reverseAttribute(s[ATTR_TERMINAL], block);
    s[ATTR_KEYNUM] = s[ATTR_HIGHLIGHT];
    s[ATTR_FIELD] = reverseAttribute(s[ATTR_TEXT], block);
    s[ATTR_BAR_SET1] = (s[ATTR_TEXT] & 0xF0) == (s[ATTR_TERMINAL] & 0xF0) ? s[ATTR_TERMINAL_REVERSE]
                                                                          : s[ATTR_TEXT];
    s[ATTR_STATUS_REVERSE] = reverseAttribute(0x03, block);
}

void loadColourSet() {
    auto& s = attributes.slot;
    s[ATTR_TERMINAL] = 0x07;
    s[ATTR_TEXT] = 0x17;
    s[ATTR_HIGHLIGHT] = 0x1F;
    s[ATTR_STATUS] = 0x13;
    s[ATTR_BAR_SET2] = 0x31;
    attributes.fromColourBlock = false;
    deriveColourSlots();
}

void loadColourBlock(std::string_view block) {
    // Each entry: the byte of the block and the slot it colours. A block cut
    // short leaves the slots of its missing bytes at their monochrome values.
    struct Entry {
        std::size_t byte;
        int slot;
    };
    constexpr Entry entries[] = {
        {8, ATTR_TERMINAL}, {0, ATTR_TEXT}, {1, ATTR_HIGHLIGHT}, {3, ATTR_STATUS}, {6, ATTR_BAR_SET2},
    };
    loadMonochromeSet();
    for (const Entry& entry : entries)
        if (entry.byte < block.size()) attributes.slot[entry.slot] = static_cast<std::uint8_t>(block[entry.byte]);
    attributes.fromColourBlock = true;
    deriveColourSlots();
    // The first byte marks the block with its high bit; no slot may blink from it.
    for (int slot = 0; slot <= 14; ++slot) attributes.slot[slot] &= 0x7F;
}
