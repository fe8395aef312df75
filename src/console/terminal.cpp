// The ncursesw terminal port (placeholder until it lands).
