#pragma once

class TFrmQueryBase;

// "导出为Excel文件": asks for the file, writes the window's grid as shown
// and opens the file with the desktop's program.
void ExportStatGrid(TFrmQueryBase *window);
