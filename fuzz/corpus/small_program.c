/*
 * Adds the squares 0, 1 and 4 and prints 5, too little for "big".
 */
#include <stdio.h>

// Squares a number.
int square(int n)
{
	return n * n;
}

void main()
{
	int i, total = 0;
	char line[80];
	for (int k = 0; k < 3; k++) {
		total += square(k);   // sum
	}
	printf("total %d\n", total);
    if (total > 9) {
		puts("big");
	}
}
