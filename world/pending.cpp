// Placeholders for the world services that the frame driver already calls. Each entry
// does the least (or nothing) and is deleted when the real unit lands; nothing may
// depend on what a placeholder does. None is left today.
