// The executable that carries the precompiled gtkmm headers of executables.
int main()
{
    return 0;
}
