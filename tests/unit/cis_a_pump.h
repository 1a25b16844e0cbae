// Two CIS A machines connected through in-memory lines, each with its own
// in-memory disk. The pump carries out what each step asks for: sends go into
// the other side's line, file needs go to the side's disk, waits are answered
// from its line. When neither side can move, a side waiting with a time-out
// gets its TIMEOUT, as if the time had passed.
//     CisAPump pump;
//     pump.host.files.files["REPORT.TXT"] = "...";
//     pump.startHostFile("REPORT.TXT", "REPORT.TXT");
//     pump.run();                       // until both have finished or nothing moves
//     pump.pc.files.files["REPORT.TXT"], pump.pc.result, pump.pc.did(CisADo::SHOW_LINE)
// The personal-computer side starts its session when an SI arrives, as the
// online loop does; bytes outside a session collect in `online`.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "fake_file_device.h"
#include "transfer/cis_a_files.h"
#include "transfer/cis_a_machine.h"

// An in-memory disk whose writes, closes, deletes and renames can be made to fail.
struct FlakyFileDevice : FakeFileDevice {
    bool failWrite = false;
    bool failClose = false;
    bool failRemove = false;
    bool failRename = false;

    long write(FileHandle file, const void* buffer, long count) override {
        return failWrite ? -1 : FakeFileDevice::write(file, buffer, count);
    }
    int close(FileHandle file) override {
        const int closed = FakeFileDevice::close(file);
        return failClose ? -1 : closed;
    }
    int remove(std::string_view name) override {
        return failRemove ? -1 : FakeFileDevice::remove(name);
    }
    int rename(std::string_view from, std::string_view to) override {
        return failRename ? -1 : FakeFileDevice::rename(from, to);
    }
};

struct CisASide {
    CisAMachine machine;
    CisAStep step;
    bool running = false;
    bool timerArmed = false;
    bool f10Pending = false;     // pressed: handed to the next wait that checks the cancel key
    bool keyWaiting = false;     // a key waits (the session watch ends on it)
    bool sessionOnSi = false;    // personal-computer side: a session starts on SI
    CisAAnswer overwrite = ANSWER_DONE;
    int overwriteAsked = 0;
    CisAAnswer upload = ANSWER_DONE;       // the user's answer when the host asks for a file
    std::vector<std::string> uploadAsked;  // the files asked about
    FlakyFileDevice files;
    CisAFiles openFile;
    std::deque<std::uint8_t> line;       // received, not yet taken
    std::string online;                  // received outside a session
    std::vector<CisADoing> done;         // every doing carried out
    std::vector<int> results;            // of each finished session or file
    std::function<void(std::string&)> tamper;  // may change what this side sends

    // The texts of the doings of one kind, in order.
    std::vector<std::string> did(CisADo what) const {
        std::vector<std::string> texts;
        const bool numbers = what == CisADo::RECORD_COUNT || what == CisADo::RESEND_COUNT || what == CisADo::DISCARD_INPUT;
        for (const CisADoing& doing : done)
            if (doing.what == what) texts.push_back(numbers ? std::to_string(doing.number) : doing.text);
        return texts;
    }
};

struct CisAPump {
    CisASide host;
    CisASide pc;

    CisAPump() { pc.sessionOnSi = true; }

    void startHostFile(std::string_view remote, std::string_view local, std::uint16_t resends = 0) {
        host.running = true;
        host.step = cisAStartSendFile(host.machine, remote, local, resends);
        carryOut(host, pc);
    }

    // Moves until both sides have stopped or nothing moves; bounded.
    void run(const std::function<bool()>& until = {}) {
        for (int round = 0; round < 100000; ++round) {
            if (until && until()) return;
            const bool moved = advance(host, pc) | advance(pc, host);
            if (moved) continue;
            if (host.running && host.timerArmed) {
                feed(host, pc, cisAEvent(CisAEvent::TIMEOUT));
                continue;
            }
            if (pc.running && pc.timerArmed) {
                feed(pc, host, cisAEvent(CisAEvent::TIMEOUT));
                continue;
            }
            return;
        }
        ADD_FAILURE() << "the machines went on past the round limit";
    }

    static void carryOut(CisASide& side, CisASide& other) {
        for (CisADoing doing : side.step.doings) {
            if (doing.what == CisADo::SEND || doing.what == CisADo::SEND_STRING) {
                if (side.tamper) side.tamper(doing.text);
                other.line.insert(other.line.end(), doing.text.begin(), doing.text.end());
            }
            if (doing.what == CisADo::DISCARD_INPUT) side.line.clear();
            side.done.push_back(doing);
        }
        side.step.doings.clear();
        if (side.step.need != CisANeed::INPUT)
            side.timerArmed = false;
        else if (side.step.wait.restartTimer > 0)
            side.timerArmed = true;
        if (side.step.need == CisANeed::FINISHED) {
            side.running = false;
            side.timerArmed = false;
            side.results.push_back(side.step.result);
        }
    }

    static void feed(CisASide& side, CisASide& other, const CisAInput& input) {
        side.step = cisAFeed(side.machine, input);
        carryOut(side, other);
    }

    static bool advance(CisASide& side, CisASide& other) {
        if (!side.running) {
            if (!side.sessionOnSi || side.line.empty()) return false;
            const std::uint8_t byte = side.line.front();
            side.line.pop_front();
            if (byte != CIS_SI) {
                side.online.push_back(static_cast<char>(byte));
                return true;
            }
            side.running = true;
            side.step = cisAStartSession(side.machine);
            carryOut(side, other);
            return true;
        }
        const CisAStep& step = side.step;
        switch (step.need) {
        case CisANeed::INPUT:
            if (step.wait.cancelKey && side.f10Pending) {
                side.f10Pending = false;
                feed(side, other, cisAEvent(CisAEvent::F10_PRESSED));
            } else if (!step.wait.byte) {
                feed(side, other, cisAEvent(CisAEvent::CHECKED));
            } else if (!side.line.empty()) {
                const std::uint8_t byte = side.line.front();
                side.line.pop_front();
                feed(side, other, cisAByte(byte));
            } else if (step.wait.anyKey && side.keyWaiting) {
                feed(side, other, cisAEvent(CisAEvent::KEY_WAITING));
            } else {
                return false;
            }
            return true;
        case CisANeed::ASK_OVERWRITE:
            ++side.overwriteAsked;
            feed(side, other, cisAAnswer(side.overwrite));
            return true;
        case CisANeed::ASK_UPLOAD:
            side.uploadAsked.push_back(step.fileName);
            feed(side, other, cisAAnswer(side.upload));
            return true;
        case CisANeed::FINISHED:
            return false;
        default:
            feed(side, other, cisAFileStep(side.openFile, step, side.files));
            return true;
        }
    }
};
