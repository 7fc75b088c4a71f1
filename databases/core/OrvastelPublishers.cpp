/*
 * Supports taking names over into the publisher database: it fills the option lists, picks out the
 * names the library does not hold yet and adds the ticked rows one by one.
 */
#include "databases/core/OrvastelPublishers.h"

#include "services/ToolsAccess.h"

void BuildPublisherOptionLists(CStringArray& genders, CStringArray& servingAs, CStringArray& appointments)
{
    // Emptying the list first keeps a second call from adding the options twice.
    auto fill = [](CStringArray& list, std::initializer_list<UINT> ids) {
        list.RemoveAll();
        for (const UINT id : ids) {
            const CString text = LoadText(id);
            if (!text.IsEmpty())
                list.Add(text);
        }
    };
    fill(genders, {46903, 46904});
    fill(servingAs, {46905, 46906, 46907});
    fill(appointments, {46909, 46910, 46911});
}

std::vector<CString> SelectNewPublisherNames(IToolsLibraryPtr& library, const CStringArray& names)
{
    std::vector<CString> offered;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        if (!ToolsPublisherExists(library, names[i]))
            offered.push_back(names[i]);
    }
    return offered;
}

void ImportPublisherRows(IToolsLibraryPtr& library, const std::vector<PublisherImportRow>& rows, int& imported)
{
    imported = 0;
    for (const PublisherImportRow& row : rows) {
        if (!row.ticked)
            continue;
        ToolsAddPublisher(library, row.name, CString(), row.gender, row.appointed, row.servingAs, false,
                          row.availableMidweek, row.availableWeekend);
        // Counted after the call, so a row whose call throws is not included.
        ++imported;
    }
}
