/*
 * Cuts a list at its semicolons, each of which ends an item: "a;;b;" gives "a", "" and "b".
 */
#include "hostkit/value_list.h"

namespace hostkit {

std::vector<std::u16string> list_items(std::u16string_view list)
{
    std::vector<std::u16string> items;
    for (size_t end = list.find(u';'); end != list.npos; end = list.find(u';')) {
        items.emplace_back(list.substr(0, end));
        list.remove_prefix(end + 1);
    }
    return items;
}

} // namespace hostkit
