#include <stdio.h>

int main(void)
{
	int a, b;
	printf("Two numbers: ");
	scanf("%d %d", &a, &b);
	if (a > b) {
		printf("%d\n", a + b);
	return 0;
}
