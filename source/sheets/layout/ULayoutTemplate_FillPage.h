#pragma once

// Page templates: the free-layout pages of the root user stored as templates (template
// version not 0) become templates of the dynamic list.

class TDB_Storage;
class TLayoutTemplates;

void FillPageLayoutTemplates(TLayoutTemplates& list, TDB_Storage& storage);
