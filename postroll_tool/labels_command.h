// postroll-tool labels: the labels of a listing on a label sheet, as a PDF
// file or sent to a print queue; and the list of the sheets it knows.
#pragma once

#include <span>

namespace tool {

// labels [--list NAME] [--order name|zip|office|home]
//        [--scope all|zip=V|office=V|home=V|mark=V] --sheet "BRAND PART"
//        [--start N] [--offset X,Y] [--outline] (--pdf FILE | --print [QUEUE])
// labels --sheets [WORD]
int RunLabels(std::span<char*> args);

}  // namespace tool
