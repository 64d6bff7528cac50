#pragma once
// #include "kit/cars/car.h" spelled in a comment is not an include
