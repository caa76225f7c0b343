#pragma once

#include "tools/InputSource.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tolvik {

// Input from memory, as many bytes a read as asked for; after its data, the end or (failing)
// a read error.
class MemoryInput : public InputSource {
public:
    explicit MemoryInput(std::string_view data, bool failing = false)
        : FData(data), FFailing(failing) {}

    std::ptrdiff_t Read(char* buffer, std::size_t size) override {
        if (FData.empty()) {
            return FFailing ? -1 : 0;
        }
        const std::size_t count = std::min(size, FData.size());
        std::copy_n(FData.data(), count, buffer);
        FData.remove_prefix(count);
        return std::ptrdiff_t(count);
    }
    std::string Error() const override { return "Input/output error"; }

private:
    std::string_view FData;
    bool FFailing;
};

} // namespace tolvik
