#pragma once
// The host's answers to asynchronous requests. The host calls these on the engine's main loop;
// each posts its notification at once, with a dictionary of the decimal texts of its integers.

/// An alert closed: posts "NotifAlertCallback" {"tag", "index"} (index: 0-based button).
void alertClosed(int tag, int index);
/// A share finished: posts "NotifShareCallback" {"result"} (-1 means the share was completed).
void shareCallback(int result);
/// The brightness asked for: posts "NotifBrightness" {"brightness"} (the host's scale).
void sendBrightness(int brightness);
/// An image save finished: posts "NotifSaveImage" {"response"} (1 means saved).
void SaveToImageCallBack(int response);
/// A sign-in finished: posts "NotifGameServies" {"status", "target"} (status 0 means signed in).
/// The text argument of the host's call is accepted and ignored.
void googlePlayGameServicesSignInCompleted(int status, int target, const char* selector = nullptr);
