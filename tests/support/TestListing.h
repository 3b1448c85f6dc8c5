#pragma once

#include <gmock/gmock.h>

#include <string_view>

namespace testsupport {

// Whether the binary is only asked for the names of its tests, as CTest asks to register
// each case: naming them needs neither an application object nor the library.
inline bool onlyListsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--gtest_list_tests")
            return true;
    return false;
}

inline int listTests(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
