// The game library; its folders fill in as the game is built.
