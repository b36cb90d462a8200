#pragma once

// The class of the process-wide database object. It extends the database interface with the
// comparison and replication runs between two databases; for now it adds nothing, so that
// every caller already holds the class it will use.

#include "source/db/UDB_Interface.h"

class TDB_Synchronize : public TDB_Interface
{
public:
    using TDB_Interface::TDB_Interface;
    ~TDB_Synchronize() override;
};
