// pantry-server: the game server alone.
int main() { return 0; }
