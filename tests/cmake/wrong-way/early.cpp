// Returns 1, which differs from the 2 that Late returns.
int Early()
{
    return 1;
}
