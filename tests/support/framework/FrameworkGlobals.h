#pragma once

#include <functional>
#include <vector>

namespace testsupport {

// The framework's process-wide globals as a test found them, put back when it goes: every
// one the library and the data layer keep (the session and its company, the dictionary, the
// look, the grid's pictures, the scripts' scratch values, the e-mail settings, the decimal
// masks, the framework's connection and company table, the process that shows the physical
// lookups' failures) and any other the test names, such as the interface's `dmEmpresa`. A
// test that assigns globals holds one for its whole length (as a fixture's first member, so
// that it goes after everything the fixture made): nothing it assigns, and nothing it forgets
// to reset, reaches the next test. The wait window and the synchronisation's field list
// belong to the library's start-up, which resets them itself.
class FrameworkGlobals {
public:
    FrameworkGlobals();
    template <typename... Global>
    explicit FrameworkGlobals(Global&... others) : FrameworkGlobals()
    {
        (keep(others), ...);
    }
    ~FrameworkGlobals();
    FrameworkGlobals(const FrameworkGlobals&) = delete;
    FrameworkGlobals& operator=(const FrameworkGlobals&) = delete;

private:
    template <typename Global>
    void keep(Global& global)
    {
        restores_.push_back([&global, saved = global] { global = saved; });
    }

    std::vector<std::function<void()>> restores_;
};

}  // namespace testsupport
