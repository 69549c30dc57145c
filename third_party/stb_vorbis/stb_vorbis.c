/* The Vorbis decoder's implementation (public domain, from the system's
   libstb-dev headers), built once as C without the game's warnings. */
#include <stb/stb_vorbis.h>
