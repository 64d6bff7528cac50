# Who depends on whom: one line per module folder, read by the build (what each library links) and by the
# layering check (what each module's sources and tests may include). A new module folder needs its line
# here; the check names any include that its line does not declare. See cmake/Layering.cmake.

# Only app may depend on these: they bring SDL and GL, which the headless build and the layers never see.
set(SKYLINE_BACKENDS engine/backends)

# skyline_module(<module> PUBLIC <its headers include> PRIVATE <only its sources include> TESTS <its tests, too>)
skyline_module(engine/core     PUBLIC glm::glm Threads::Threads)
skyline_module(engine/anim     PUBLIC engine/core)
skyline_module(engine/audio    PUBLIC engine/core                   PRIVATE Threads::Threads)
skyline_module(engine/input    PUBLIC engine/core)
skyline_module(engine/nav      PUBLIC engine/core Threads::Threads  PRIVATE Recast::Recast TESTS Recast::Recast)
skyline_module(engine/physics  PUBLIC engine/core                   PRIVATE Bullet::Bullet)
skyline_module(engine/render   PUBLIC engine/core)
skyline_module(engine/net      PUBLIC engine/core engine/render     PRIVATE CURL::libcurl stb::stb Threads::Threads
                               TESTS stb::stb)
skyline_module(engine/xml                                           PRIVATE pugixml::pugixml)
skyline_module(engine/store                                         PRIVATE engine/core SQLite::SQLite3)
skyline_module(engine/ui       PUBLIC engine/core engine/render     PRIVATE engine/input stb::stb)
skyline_module(engine/backends PUBLIC engine/audio engine/render
                               PRIVATE engine/core engine/input SDL2::SDL2 stb::stb)

skyline_module(kit/core        PUBLIC engine/core engine/render)
skyline_module(kit/ads         PUBLIC engine/core                   PRIVATE engine/audio engine/ui  TESTS engine/input)
skyline_module(kit/tween       PUBLIC engine/core                   PRIVATE engine/ui)
skyline_module(kit/hud         PUBLIC engine/core engine/render engine/ui kit/tween                 TESTS engine/input)
skyline_module(kit/vehicles    PUBLIC engine/audio engine/core kit/core
                               PRIVATE engine/nav engine/physics engine/render)
skyline_module(kit/traffic     PUBLIC engine/core engine/render kit/core kit/vehicles
                               PRIVATE engine/physics)
skyline_module(kit/cameras     PUBLIC engine/core engine/physics kit/core kit/vehicles
                               PRIVATE engine/audio engine/input engine/render engine/ui)
skyline_module(kit/character   PUBLIC engine/core engine/physics engine/render engine/ui kit/vehicles
                               PRIVATE engine/anim engine/input kit/core)
skyline_module(kit/water       PUBLIC engine/audio engine/core engine/render PRIVATE engine/physics TESTS engine/physics)
skyline_module(kit/pedestrians PUBLIC engine/audio engine/core engine/render kit/core
                               PRIVATE engine/anim engine/nav engine/physics kit/character
                               TESTS kit/vehicles)
skyline_module(kit/weapons     PUBLIC engine/audio engine/core engine/physics PRIVATE engine/render)

skyline_module(game/core)
skyline_module(game/ads        PUBLIC engine/core engine/ui kit/ads PRIVATE engine/store game/core)
skyline_module(game/audio      PUBLIC engine/audio engine/core      PRIVATE engine/store engine/ui game/core)
skyline_module(game/level      PUBLIC engine/anim engine/core engine/render game/core kit/ads kit/core
                                      kit/vehicles
                               PRIVATE engine/audio engine/physics engine/store engine/ui game/ads game/audio
                                       kit/pedestrians kit/traffic)
skyline_module(game/missions   PUBLIC engine/core engine/ui game/level
                               PRIVATE engine/audio engine/physics engine/render engine/store game/ads game/audio
                                       game/core game/ui game/vehicles kit/hud kit/traffic kit/tween kit/vehicles
                               TESTS kit/ads kit/core kit/tween)
skyline_module(game/vehicles   PUBLIC engine/core engine/render kit/vehicles kit/water
                               PRIVATE engine/anim engine/audio engine/input engine/physics engine/store engine/ui
                                       game/ads game/audio game/core game/level kit/cameras kit/character kit/core kit/hud kit/traffic
                                       kit/tween
                               TESTS engine/ui game/ads kit/ads kit/character kit/tween)
skyline_module(game/cameras    PUBLIC engine/core engine/physics game/vehicles
                               PRIVATE engine/input game/core game/level
                               TESTS engine/store)
skyline_module(game/characters PUBLIC engine/audio engine/core engine/render game/level kit/weapons
                               PRIVATE engine/anim engine/input engine/nav engine/physics engine/ui game/audio
                                       game/core game/vehicles kit/character kit/pedestrians
                               TESTS engine/store game/ads kit/ads)
skyline_module(game/carservice PUBLIC engine/core game/level
                               PRIVATE engine/physics engine/store engine/ui game/audio game/core
                                       kit/cameras kit/tween kit/vehicles
                               TESTS engine/physics engine/store engine/ui game/audio game/core
                                     kit/tween kit/vehicles)
skyline_module(game/ui         PUBLIC engine/audio engine/core engine/ui game/ads game/audio kit/ads kit/tween
                               PRIVATE engine/anim engine/store game/carservice game/core game/level
                                       game/vehicles kit/cameras kit/hud
                               TESTS engine/anim engine/input engine/store game/carservice game/core game/missions
                                     game/vehicles kit/ads)

skyline_module(game/rewards    PUBLIC engine/audio engine/core
                               PRIVATE engine/anim engine/render engine/store engine/ui game/core game/level
                                       game/missions
                               TESTS engine/store engine/ui game/core game/missions)

skyline_module(game/crosspromo PUBLIC engine/core engine/render
                               PRIVATE engine/net engine/render engine/ui engine/xml game/ads kit/tween
                               TESTS engine/input engine/net engine/render engine/ui game/ads kit/ads)

skyline_module(scenes/showcase PUBLIC engine/core engine/render engine/ui game/ui PRIVATE game/cameras
                               TESTS engine/input)
skyline_module(scenes/city     PUBLIC engine/core engine/render kit/core
                               PRIVATE engine/audio engine/input engine/nav engine/physics engine/store engine/ui
                                       game/ads game/audio game/cameras game/characters game/core game/level
                                       game/missions game/ui game/vehicles kit/cameras kit/character kit/hud kit/pedestrians
                                       kit/traffic kit/vehicles kit/water kit/weapons
                               TESTS engine/anim kit/ads)

skyline_module(scenes/menu     PUBLIC engine/core engine/ui
                               PRIVATE engine/audio engine/input engine/render engine/store game/ads
                                       game/audio game/cameras game/core game/crosspromo game/level game/missions
                                       game/rewards game/ui game/vehicles kit/character kit/tween
                               TESTS engine/input engine/render game/carservice game/crosspromo game/missions game/ui
                                     game/vehicles kit/ads kit/character kit/hud kit/tween scenes/city
                                     scenes/service scenes/splash)
skyline_module(scenes/splash   PUBLIC engine/core
                               PRIVATE engine/audio engine/ui game/ui kit/tween scenes/menu
                               TESTS engine/input engine/ui)

skyline_module(scenes/service  PUBLIC engine/core game/core
                               PRIVATE engine/audio engine/input engine/physics engine/render engine/ui game/audio
                                       game/carservice game/missions game/ui game/vehicles kit/cameras kit/hud
                                       kit/tween kit/vehicles scenes/city
                               TESTS engine/input engine/nav engine/physics engine/store engine/ui game/carservice
                                     game/core game/level game/missions game/ui kit/hud kit/vehicles)

skyline_module(app             PRIVATE engine/audio engine/backends engine/core engine/store game/crosspromo kit/ads
                                       scenes/city scenes/menu scenes/service scenes/showcase scenes/splash
                               TESTS engine/input engine/render SDL2::SDL2)
