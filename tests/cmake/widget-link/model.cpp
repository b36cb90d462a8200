// Returns a fixed 1, using no header and no state.
int Model()
{
    return 1;
}
