// pantry-game: the game (play, console).
int main() { return 0; }
