/*
 * Holds the step-building helpers both roles share, and cisAFeed, the one entry that moves the
 * machine on. A step is a list of doings for the driver plus one need. handOut saves that need,
 * without its doings, in machine.pending, so an input the need does not listen for gets the same
 * need back. cisAFeed sends a matching input to the closing path, which ends with the saved
 * closeResult, or to the host or personal-computer handler according to role.
 */
#include "transfer/cis_a_machine.h"

#include <utility>

#include "transfer/cis_a_machine_parts.h"

namespace {

bool answersNeed(const CisAStep& pending, const CisAInput& input) {
    // INPUT needs take events other than ANSWER, every other need takes only ANSWER, and after
    // FINISHED nothing is accepted.
    if (pending.need == CisANeed::FINISHED) return false;
    return (pending.need == CisANeed::INPUT) == (input.event != CisAEvent::ANSWER);
}

}  // namespace

void doText(CisAStep& step, CisADo what, std::string_view text) {
    step.doings.push_back({what, std::string(text), 0});
}

void doNumber(CisAStep& step, CisADo what, std::uint16_t number) {
    step.doings.push_back({what, {}, number});
}

void doSendByte(CisAStep& step, std::uint8_t byte) {
    doText(step, CisADo::SEND, std::string(1, static_cast<char>(byte)));
}

void awaitBytes(CisAStep& step, bool cancelKey) {
    step.need = CisANeed::INPUT;
    step.wait = CisAWait{};
    step.wait.cancelKey = cancelKey;
}

void needFile(CisAStep& step, CisANeed need, std::string_view fileName, std::string_view workFileName) {
    step.need = need;
    step.fileName = fileName;
    step.workFileName = workFileName;
}

void needRead(CisAMachine& machine, CisAStep& step, std::size_t count) {
    machine.phase = CisAMachine::READING;
    step.need = CisANeed::READ_DATA;
    step.count = count;
}

void closeThenEnd(CisAMachine& machine, CisAStep& step, int result) {
    machine.phase = CisAMachine::CLOSING;
    machine.closeResult = result;
    step.need = CisANeed::CLOSE_FILE;
}

void finish(CisAMachine& machine, CisAStep& step, int result) {
    machine.phase = CisAMachine::DONE;
    machine.result = result;
    step.need = CisANeed::FINISHED;
    step.result = result;
}

CisAStep handOut(CisAMachine& machine, CisAStep step) {
    machine.pending = step;
    // The saved copy drops its doings, so repeating the need does not send or show anything twice.
    machine.pending.doings.clear();
    return step;
}

CisAStep cisAFeed(CisAMachine& machine, const CisAInput& input) {
    if (!answersNeed(machine.pending, input)) {
        // Nothing this need listens for: the same need again, the timer left running.
        CisAStep same = machine.pending;
        same.wait.restartTimer = 0;
        return same;
    }
    CisAStep step;
    // In CLOSING the close answer itself is not looked at; the result chosen before the close
    // decides the ending.
    if (machine.phase == CisAMachine::CLOSING) {
        if (machine.hostRole)
            endHost(machine, step, machine.closeResult);
        else
            endPersonal(machine, step, machine.closeResult);
    } else if (machine.hostRole) {
        hostInput(machine, input, step);
    } else {
        personalInput(machine, input, step);
    }
    return handOut(machine, std::move(step));
}
