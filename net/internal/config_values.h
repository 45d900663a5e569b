// Internal: reading numbers and yes/no values of configuration pairs.
#pragma once

// The decimal number at the start of the text (optional sign, 0 when there
// is none), held to the int range.
int config_number(const char* text);

// Yes when the number is not 0 or the first character is a lower-case 'y'.
int config_yes(const char* text);
