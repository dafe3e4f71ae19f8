// The connector glyphs: one drawing per connector kind (slots 1 to 49 of
// g_connGlyphs; a Poly input uses glyph 5, a Poly output glyph 6, any other
// kind k its name index), each with the pen in which links of that kind are
// drawn.
#pragma once

// Builds the 49 glyphs into their slots of g_connGlyphs. Called once by
// BuildCatalogue, before the connector templates that refer to the glyphs.
void BuildConnectorGlyphs();
