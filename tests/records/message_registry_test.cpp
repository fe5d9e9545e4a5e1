// Tests of the message creator registry.
// SPDX-License-Identifier: MIT
#include "records/message_registry.h"

#include "records/range_meas_message.h"
#include "records/solution_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pelmor {
namespace {

// Checks the registry that pairs message ids with the creators of their messages. The tests share
// the single object that instance() returns, so an entry added by one test would still be there
// for the next. That is why a refused duplicate must leave both the creator of 74 and the count of
// two entries as they were.
TEST(CreatorRegistry, HoldsTheTwoBuiltInCreators)
{
    const Fwk::CreatorRegistry& registry = Fwk::CreatorRegistry::instance();
    std::vector<int> ids;
    for (const auto& entry : registry.entries()) {
        ids.push_back(entry.first);
        EXPECT_NE(entry.second, nullptr);
    }
    EXPECT_EQ(ids, (std::vector<int>{72, 74}));
    EXPECT_EQ(&registry, &Fwk::CreatorRegistry::instance());
}

TEST(CreatorRegistry, CreatorsMakeTheirMessages)
{
    const Fwk::CreatorRegistry& registry = Fwk::CreatorRegistry::instance();
    ASSERT_NE(registry.find(74), nullptr);
    ASSERT_NE(registry.find(72), nullptr);
    EXPECT_EQ(registry.find(73), nullptr);

    const std::unique_ptr<Message> solution(registry.find(74)->create());
    ASSERT_NE(dynamic_cast<SolutionMessage*>(solution.get()), nullptr);
    EXPECT_EQ(solution->getId(), 74);
    // A created solution message starts at size 0, whereas a range message starts at 28, the
    // length of its body without observations.
    EXPECT_EQ(solution->header.size, 0u);

    const std::unique_ptr<Message> range(registry.find(72)->create());
    ASSERT_NE(dynamic_cast<RangeMeasMessage*>(range.get()), nullptr);
    EXPECT_EQ(range->getId(), 72);
    EXPECT_EQ(range->header.size, 28u);
}

TEST(CreatorRegistry, DuplicateKeepsTheFirstCreator)
{
    Fwk::CreatorRegistry& registry = Fwk::CreatorRegistry::instance();
    Fwk::AbstractCreator<Message>* first = registry.find(74);
    // A second registrar of the same class registers twice, both refused.
    static Fwk::MsgCreator<SolutionMessage> second;
    EXPECT_EQ(registry.find(74), first);
    EXPECT_FALSE(registry.add(74, &second));
    EXPECT_EQ(registry.find(74), first);
    EXPECT_EQ(registry.entries().size(), 2u);
}

}  // namespace
}  // namespace pelmor
