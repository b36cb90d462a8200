// Returns 2, so its result can be told from Early's.
int Late()
{
    return 2;
}
