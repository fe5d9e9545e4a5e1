// Creator registry: makes a message of a given id through the creator registered for it.
// SPDX-License-Identifier: MIT
#include "records/message_registry.h"

#include "records/range_meas_message.h"
#include "records/solution_message.h"

namespace pelmor {
namespace Fwk {

namespace {

// Constant-initialised, so it is valid before any dynamic initialisation runs.
CreatorRegistry* registrySlot = nullptr;

// The registrars live on the heap for the life of the process and are never destroyed. Building
// them here, on the registry's first use, means no static-initialisation order and no linker
// dropping an unreferenced object file can leave the built-in creators out.
void registerBuiltInCreators()
{
    static MsgCreator<SolutionMessage>* const solution = new MsgCreator<SolutionMessage>();
    static MsgCreator<RangeMeasMessage>* const range = new MsgCreator<RangeMeasMessage>();
    static_cast<void>(solution);
    static_cast<void>(range);
}

// Loading a program or library that holds the registry fills it before main runs.
[[maybe_unused]] const bool BUILT_INS_REGISTERED = (CreatorRegistry::instance(), true);

}  // namespace

CreatorRegistry& CreatorRegistry::instance()
{
    if (registrySlot == nullptr) {
        registrySlot = new CreatorRegistry();
        // The registrars' constructors call instance() again; the slot is set by then.
        registerBuiltInCreators();
    }
    return *registrySlot;
}

bool CreatorRegistry::add(const int& id, AbstractCreator<Message>* creator)
{
    return creators_.emplace(id, creator).second;
}

AbstractCreator<Message>* CreatorRegistry::find(int id) const
{
    const auto it = creators_.find(id);
    return it == creators_.end() ? nullptr : it->second;
}

}  // namespace Fwk
}  // namespace pelmor
