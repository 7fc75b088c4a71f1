#include "resources/dialogs/DialogTemplates.h"

#include <array>

const DialogTemplate* FindDialogTemplate(UINT id)
{
    // Every template of the program, looked up by id.
    using Accessor = const DialogTemplate& (*)();
    static const std::array<Accessor, 2> templates = {
        &FindTextDialogTemplate,
        &ReplaceTextDialogTemplate,
    };
    for (const Accessor accessor : templates) {
        const DialogTemplate& t = accessor();
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}
