/* Keyboard and mouse state (input.c), fed by the loop's events. */
#ifndef TARVO_ZGL_INPUT_H
#define TARVO_ZGL_INPUT_H

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

void zgl_input_handle_event(const SDL_Event *event);

/* Forgets presses, clicks, the pointer and any text reading: what belonged
 * to a window that has closed. */
void zgl_input_reset(void);

#ifdef __cplusplus
}
#endif

#endif
