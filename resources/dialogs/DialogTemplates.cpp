/*
 * Keeps the list of template accessors that static initialisers fill, and searches it by dialog
 * id.
 */
#include "resources/dialogs/DialogTemplateTypes.h"

#include <vector>

namespace {
std::vector<DialogTemplateAccessor>& Registry()
{
    // Built on first use, so a registration from another source file works even if it runs before
    // this file's own statics are set up.
    static std::vector<DialogTemplateAccessor> accessors;
    return accessors;
}
}  // namespace

bool RegisterDialogTemplate(DialogTemplateAccessor accessor)
{
    Registry().push_back(accessor);
    return true;
}

const DialogTemplate* FindDialogTemplate(UINT id)
{
    // Calling an accessor builds its table if that has not happened yet. With a duplicate id, the
    // template registered first wins.
    for (const DialogTemplateAccessor accessor : Registry()) {
        const DialogTemplate& t = accessor();
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

const std::vector<DialogTemplateAccessor>& AllDialogTemplates()
{
    return Registry();
}
