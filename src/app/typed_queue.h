// Keys typed online wait here, in order, while the line takes nothing (the
// far end not reading, CTS down, or the remote's XOFF on a line paced by
// XON/XOFF), and go out as the line frees. A full queue takes no more keys:
// each one refused rings the bell, and the status line says typing is held
// until the queue has gone out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t TYPED_QUEUE_CAPACITY = 64 * 1024;

// Empty, the remote not stopped: at the start of each online session.
void resetTypedQueue();

// Whether another key fits. When it does not, the bell rings and the status
// line says typing is held.
bool typedQueueTakesKey();
// The bytes of one key, behind those already waiting; they go out at once
// when the line takes them. Only after typedQueueTakesKey answered true.
void queueTyped(std::string_view bytes);

// The remote's XON and XOFF as the online loop receives them.
void remotePacing(std::uint8_t byte);

// What the line takes now of the waiting keys; answers whether any went.
bool sendQueuedTyping();
// Keys wait for the line.
bool typingWaits();
