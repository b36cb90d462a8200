// Returns a constant 1 and needs no header or library.
int Forms()
{
    return 1;
}
