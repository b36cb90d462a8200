#pragma once

// Maps the Windows font families that stored sheets and the drawing code name (Tahoma,
// Verdana, Arial, Times New Roman, Courier New, Georgia, and the icon font's full name
// "FontAwesome Regular") onto installed families with similar metrics, through Qt's font
// substitution table. Stored family names never change:
// a font asked for as "Tahoma" keeps that family name and is drawn with the substitute.
// Called once at start-up, after the Qt application exists; calling it again does no harm.
void InstallFontSubstitutions();
