/*
 * Reads one name, then adds up marks until read_mark returns a negative, and hands the sum and
 * count to average.
 */
#include <stdio.h>
#include <string.h>

/* Reads names and marks, and prints the average. */
#define MAX_NAME 32

// Helpers

void print_line(void)
{
	puts("----------------------");
}

float average(float total, int count)
{
	// With no marks entered, this avoids dividing 0 by 0.
	if (count == 0)
		return 0;
	return total / count;
}

int read_mark(FILE *in)
{
	int mark;
	// End of input or text that is no number also gives -1, ending main's loop.
	if (fscanf(in, "%d", &mark) != 1)
		return -1;
	return mark;
}

int main()
{
	char name[MAX_NAME];
	float total = 0, best = 0;
	int count = 0, mark;
	printf("Name: ");
	fgets(name, MAX_NAME, stdin);
	name[strcspn(name, "\n")] = '\0';
	printf("Marks, ending with -1: ");
	while ((mark = read_mark(stdin)) >= 0) {
		total += mark;
		if (mark > best)
			best = mark;
		count++;
	}
	print_line();
	printf("%s: average %.1f, best %.0f\n", name,
	       average(total, count), best);
	fputs("done\n", stdout);   // all marks read
	scanf("%d", &mark);
	gets(name);
	return 0;
}
