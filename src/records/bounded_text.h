// A text field with a fixed capacity: whatever is stored is cut to the
// capacity, so a long statement value can never overrun a setting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t Capacity>
class BoundedText {
public:
    BoundedText() = default;
    BoundedText(std::string_view text) { assign(text); }

    BoundedText& operator=(std::string_view text) { assign(text); return *this; }

    void assign(std::string_view text) { text_.assign(text.substr(0, Capacity)); }
    // Appends as much of the text as still fits.
    void append(std::string_view text) { text_.append(text.substr(0, Capacity - text_.size())); }
    void clear() { text_.clear(); }

    std::string_view view() const { return text_; }
    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    char operator[](std::size_t i) const { return text_[i]; }
    static constexpr std::size_t capacity() { return Capacity; }

    operator std::string_view() const { return text_; }
    bool operator==(std::string_view other) const { return view() == other; }

private:
    std::string text_;
};
