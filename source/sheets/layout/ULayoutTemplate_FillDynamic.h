#pragma once

// The built-in dynamic and card templates: A4 and Letter in both orientations, a 2x2 A4
// template (which goes to the fixed list) and the A4 and Letter card templates.

class TLayoutTemplates;

void FillDynamicLayoutTemplates(TLayoutTemplates& fixedList, TLayoutTemplates& dynamicList);
