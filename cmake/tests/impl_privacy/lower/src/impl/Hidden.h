/*
 * Defines the constant 7 inline, so several sources can include it.
 */
#pragma once

inline int hiddenValue()
{
    return 7;
}
