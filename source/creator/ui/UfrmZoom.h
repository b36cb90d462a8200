#pragma once

// The "Change" pop-up for a picture's scale in percent (1..1000); see UfrmAngle.h.

#include "source/creator/ui/UfrmAngle.h"

class TfrmZoom final : public TfrmChangeValue
{
    Q_OBJECT
public:
    explicit TfrmZoom(QWidget* owner);
};

bool ExecuteZoom(QWidget* owner, QPoint screenPos, int startScale, const TGetValueProc& onChange);
