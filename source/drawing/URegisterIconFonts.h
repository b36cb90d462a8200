#pragma once

// Registers the built-in icon fonts with the program's registry, in the order Common, Font
// Awesome, Weather Icons, IcoFont (the order of every lookup across fonts). Nothing is loaded
// here; the fonts are made on the registry's first lookup. Calling it again changes nothing.
void RegisterIconFonts();
