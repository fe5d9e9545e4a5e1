// Creator registry: makes a message of a given id through the creator registered for it.
// SPDX-License-Identifier: MIT
#include "records/message_registry.h"

#include "records/range_meas_message.h"
#include "records/solution_message.h"

#include <mutex>

namespace pelmor {
namespace Fwk {

namespace {

// Constant-initialised, so it is valid before any dynamic initialisation runs.
CreatorRegistry* registrySlot = nullptr;

// Guards registrySlot and the map. Recursive: the built-in registrars' constructors call
// instance() and add() again while instance() holds it.
std::recursive_mutex& registryMutex()
{
    static std::recursive_mutex m;
    return m;
}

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
    const std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (registrySlot == nullptr) {
        registrySlot = new CreatorRegistry();
        // The registrars' constructors call instance() again; the slot is set by then.
        registerBuiltInCreators();
    }
    return *registrySlot;
}

bool CreatorRegistry::add(const int& id, AbstractCreator<Message>* creator)
{
    const std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return creators_.emplace(id, creator).second;
}

AbstractCreator<Message>* CreatorRegistry::find(int id) const
{
    const std::lock_guard<std::recursive_mutex> lock(registryMutex());
    const auto it = creators_.find(id);
    return it == creators_.end() ? nullptr : it->second;
}

std::map<int, AbstractCreator<Message>*> CreatorRegistry::entries() const
{
    const std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return creators_;
}

}  // namespace Fwk
}  // namespace pelmor
