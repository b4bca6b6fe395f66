/*
 * Declares lowerValue() without including Hidden.h, so includers do not get hiddenValue().
 */
#pragma once

int lowerValue();
