// The menu's three items as the menu picture and the demonstration sheet show them:
// each name inside its frame, drawn in the resting colour 14 on the rectangle that the
// menu draws it on again, with a small picture of its subject to the left.
#pragma once

namespace artwork {

// With `keys`, each item's inside is a raised key; without, the sheet's plain face.
void menuitems(bool keys);

}  // namespace artwork
