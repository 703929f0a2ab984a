/*
 * Adds up numbers read one per line from standard input, then prints half their sum.
 */
#include <stdio.h>

float half(float x)
{
	return x / 2;
}

int main(void)
{
	float total = 0;
	char line[80];
	while (fgets(line, sizeof line, stdin)) {
		float value;
		sscanf(line, "%f", &value);
		total += value;
	}
	printf("%f\n", half(total));
	return 0;
}
