// CUPS filter: PNG, JPEG and GIF pictures to the receipt printer, through cups-filters'
// imagetoraster and rastertosetwell, with the job's page as long as the picture needs at the
// roll's width (see LongPageFilter): a receipt a POS program drew as a tall picture prints
// whole, not shrunk into the queue's page.

#include "ImageSizes.h"
#include "LongPageFilter.h"

int main(int argc, char** argv) {
    return RunLongPageFilter({"imagetosetwell", ReadImageSize, {"imagetoraster"}}, argc, argv);
}
