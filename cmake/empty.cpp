// Gives a target something to compile when all it has is headers.
