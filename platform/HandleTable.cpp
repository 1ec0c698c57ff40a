#include "platform/HandleTable.h"
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace qm::handles {

namespace {

struct Entry {
    HandleKind kind;
    void* object;
};

// Both directions of the mapping; tokens count up from a value that is
// plainly not a small integer, so a confused caller is easy to spot.
struct Table {
    std::mutex mutex;
    std::unordered_map<Token, Entry> byToken;
    std::map<std::pair<HandleKind, void*>, Token> byObject;
    Token next = 0x00010001;
};

Table& TheTable()
{
    static Table table;
    return table;
}

} // namespace

Token Register(HandleKind kind, void* object)
{
    if (!object)
        return 0;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto key = std::make_pair(kind, object);
    if (auto it = t.byObject.find(key); it != t.byObject.end())
        return it->second;
    Token token = t.next++;
    if (t.next <= 0) // after two billion handles, wrap past 0 and the negatives
        t.next = 0x00010001;
    t.byToken.emplace(token, Entry { kind, object });
    t.byObject.emplace(key, token);
    return token;
}

void* Lookup(HandleKind kind, Token token)
{
    if (token == 0)
        return nullptr;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.byToken.find(token);
    if (it == t.byToken.end() || it->second.kind != kind)
        return nullptr;
    return it->second.object;
}

void Unregister(HandleKind kind, void* object)
{
    if (!object)
        return;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.byObject.find(std::make_pair(kind, object));
    if (it == t.byObject.end())
        return;
    t.byToken.erase(it->second);
    t.byObject.erase(it);
}

} // namespace qm::handles
