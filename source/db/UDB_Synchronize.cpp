#include "source/db/UDB_Synchronize.h"

TDB_Synchronize::~TDB_Synchronize() = default;
