# A tree that breaks each layering rule once, beside includes that are allowed.
set(SKYLINE_BACKENDS engine/gfx)
skyline_module(engine/core)
skyline_module(engine/gfx  PRIVATE engine/core kit/tyres)  # a higher layer
skyline_module(kit/tyres   PUBLIC engine/core PRIVATE kit/cars)  # a ring: kit/cars uses kit/tyres
skyline_module(kit/wheels  PRIVATE engine/gfx engine/net)  # a backend outside app, and no such module
skyline_module(kit/cars    PUBLIC engine/core PRIVATE kit/tyres TESTS kit/wheels)
skyline_module(kit/ghost)                                  # no folder
skyline_module(app         PRIVATE engine/gfx kit/cars)
