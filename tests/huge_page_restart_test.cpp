#include "app/huge_page_restart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The restart adds its tunable to the user's and never overrides a choice
// already made, which is also what keeps the restarted process from starting
// a third time.
TEST(HugePageRestart, AddsTheTunableOnlyWhereNoneIsChosen) {
    struct Case {
        const char* current;
        std::optional<std::string> wanted;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=1", std::nullopt},
        {"glibc.malloc.hugetlb=2:glibc.malloc.check=3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current ? c.current : "(unset)");
        EXPECT_EQ(tunablesWithHugePages(c.current), c.wanted);
    }
}

}  // namespace
