/*
 * Keeps an in-memory file device: file contents live in the public files map under their exact
 * names, and each open, create or append hands out a new integer handle that maps to a name and a
 * byte position in handles_. read, write and seek work only through that handle entry and look the
 * content up again by name on each call, so they see any edit a test makes to files in between.
 * The failure switches (createFails, refused, unreadable, readFails, closeFails, diskFree) are
 * checked at the start of the calls they govern, so tests can script errors without touching the
 * code under test.
 */
#include "fake_file_device.h"

#include <algorithm>
#include <cstring>

// The open mode is ignored. Every name, found or not, goes into attempts before any check, so
// tests can read the full search order. A name in unreadable fails just like a missing one,
// although exists() still reports it as there.
FileHandle FakeFileDevice::open(std::string_view name, OpenMode) {
    attempts.emplace_back(name);
    if (!files.count(std::string(name)) || unreadable.count(std::string(name)))
        return NO_FILE;
    // Handles count up from nextHandle_, which starts at 5, and no number is handed out twice, so
    // a handle that was closed is not found again later.
    handles_[nextHandle_] = {std::string(name), 0};
    return nextHandle_++;
}

// With ownerOnly set, an existing name is refused rather than emptied. Otherwise the content is
// cleared, so create on an existing file starts it over at position 0. Only successful creates are
// added to created.
FileHandle FakeFileDevice::create(std::string_view name, bool ownerOnly) {
    if (createFails || refused.count(std::string(name)) || (ownerOnly && files.count(std::string(name))))
        return NO_FILE;
    created.emplace_back(name);
    files[std::string(name)].clear();
    handles_[nextHandle_] = {std::string(name), 0};
    return nextHandle_++;
}

// NAME_TAKEN is a result distinct from NO_FILE, so a caller can tell a name already in use from a
// failed create; in every other case this is create without ownerOnly.
FileHandle FakeFileDevice::createNew(std::string_view name) {
    if (files.count(std::string(name)))
        return NAME_TAKEN;
    return create(name, false);
}

bool FakeFileDevice::inUse(std::string_view name) {
    return std::any_of(handles_.begin(), handles_.end(), [&](const auto& open) { return open.second.name == name; });
}

// files[name] makes an empty file when the name is missing, so append fails only for a refused
// name. The handle starts at the end of the current content, e.g. at 14 for a 14-byte file.
FileHandle FakeFileDevice::append(std::string_view name) {
    if (refused.count(std::string(name)))
        return NO_FILE;
    std::string& content = files[std::string(name)];
    handles_[nextHandle_] = {std::string(name), static_cast<long>(content.size())};
    return nextHandle_++;
}

// readCalls counts every call, including calls on unknown handles and calls with readFails set,
// which both return -1.
long FakeFileDevice::read(FileHandle file, void* buffer, long count) {
    ++readCalls;
    auto open = handles_.find(file);
    if (open == handles_.end() || readFails)
        return -1;
    const std::string& content = files[open->second.name];
    // available is zero or negative once the position is at or past the end, and max with 0 turns
    // that into a 0-byte read. E.g. with 10 bytes, position 6 and count 8, taken is 4 and the
    // position moves to 10.
    long available = static_cast<long>(content.size()) - open->second.position;
    long taken = std::max(0L, std::min(count, available));
    std::memcpy(buffer, content.data() + open->second.position, static_cast<std::size_t>(taken));
    open->second.position += taken;
    return taken;
}

long FakeFileDevice::write(FileHandle file, const void* buffer, long count) {
    auto open = handles_.find(file);
    if (open == handles_.end())
        return -1;
    // writeCalls counts only writes on an open handle. duringWrite runs before any byte is stored,
    // so it sees the content as it was before this write.
    ++writeCalls;
    if (duringWrite) duringWrite();
    // diskFree caps the count and shrinks by the same amount. With diskFree 10, a 16-byte write
    // stores 10 and returns 10, and the next write stores and returns 0.
    if (diskFree >= 0) {
        count = std::min(count, diskFree);
        diskFree -= count;
    }
    std::string& content = files[open->second.name];
    // The content grows to cover position + count. After a seek past the end, resize fills the gap
    // up to the position with zero bytes.
    content.resize(std::max<std::size_t>(content.size(), static_cast<std::size_t>(open->second.position + count)));
    std::memcpy(content.data() + open->second.position, buffer, static_cast<std::size_t>(count));
    open->second.position += count;
    return count;
}

long FakeFileDevice::seek(FileHandle file, long offset, SeekFrom from) {
    auto open = handles_.find(file);
    if (open == handles_.end())
        return -1;
    // END is measured from the current content length of the handle's name, so it includes writes
    // made through other handles on the same file.
    long base = from == SeekFrom::START ? 0
              : from == SeekFrom::CURRENT ? open->second.position
              : static_cast<long>(files[open->second.name].size());
    open->second.position = base + offset;
    return open->second.position;
}

int FakeFileDevice::close(FileHandle file) {
    // The handle entry is erased even when closeFails is set, so openCount drops either way. A
    // handle that is not open gives -1.
    return handles_.erase(file) && !closeFails ? 0 : -1;
}

int FakeFileDevice::remove(std::string_view name) {
    // Removing the name leaves any handles open on it in handles_.
    return files.erase(std::string(name)) ? 0 : -1;
}

// Fails when the source is missing, or when the target already exists or is refused. The content
// is copied and the old name erased; open handles keep the old name.
int FakeFileDevice::rename(std::string_view from, std::string_view to) {
    auto found = files.find(std::string(from));
    if (found == files.end() || files.count(std::string(to)) || refused.count(std::string(to)))
        return -1;
    files[std::string(to)] = found->second;
    files.erase(std::string(from));
    return 0;
}

// Only an exact pattern string registered in matches gives names. Nothing is expanded, so an
// unregistered pattern yields an empty list.
std::vector<std::string> FakeFileDevice::match(std::string_view pattern) {
    auto found = matches.find(std::string(pattern));
    return found == matches.end() ? std::vector<std::string>{} : found->second;
}

std::optional<std::string> FakeFileDevice::environment(std::string_view name) {
    auto found = variables.find(std::string(name));
    if (found == variables.end())
        return std::nullopt;
    return found->second;
}

std::string FakeFileDevice::nameOf(FileHandle file) const {
    auto open = handles_.find(file);
    return open == handles_.end() ? std::string() : open->second.name;
}
